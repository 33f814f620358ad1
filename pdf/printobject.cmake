# The PDF print object, the job objects of the two PDF programs and the programs.
# The print object builds without the markup engine; the jobs drive the engine with it.
add_library(pdf_printobject STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PdfFontMapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfPrintObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfPrintObjectFonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfPrintObjectFurniture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfPrintObjectGraphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfPrintObjectPages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfPrintObjectText.cpp)
target_link_libraries(pdf_printobject PUBLIC pdf print common talvern_options)
