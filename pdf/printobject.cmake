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

# Command lines and runs of the two programs, callable from tests.
add_library(pdf_programs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/programs/CgiReportJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/programs/PdfConverterJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/programs/ProgramArguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/programs/ReportConversion.cpp)
target_link_libraries(pdf_programs PUBLIC pdf_printobject markup common talvern_options)

add_executable(talvernpdf ${CMAKE_CURRENT_LIST_DIR}/programs/talvernpdf.cpp)
target_link_libraries(talvernpdf PRIVATE pdf_programs)
set_target_properties(talvernpdf PROPERTIES OUTPUT_NAME talvernpdf)
add_executable(talverncgi ${CMAKE_CURRENT_LIST_DIR}/programs/talverncgi.cpp)
target_link_libraries(talverncgi PRIVATE pdf_programs)
set_target_properties(talverncgi PROPERTIES OUTPUT_NAME talverncgi)
