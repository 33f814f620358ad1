# Install rules and the Debian package. Programs go to <prefix>/bin; what they ship
# (escape definitions, languages, skins) to <prefix>/share/talvern, which an installed
# program copies into the user's ~/.config/talvern on first use.
include(GNUInstallDirs)

set(TALVERN_PROGRAMS talvern talvernpdf talverncgi dirspooler netspooler suiteconfig)
set(TALVERN_DATA_DIR ${CMAKE_INSTALL_DATADIR}/talvern)
set(TALVERN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/talvern)

foreach(program ${TALVERN_PROGRAMS})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The CUPS filter and its MIME rules go where the scheduler looks for them: filters in
# lib/cups/filter (CUPS uses no multiarch directory), rules in share/cups/mime.
if(TARGET talverntopdf)
  install(TARGETS talverntopdf RUNTIME DESTINATION lib/cups/filter)
  install(FILES ${PROJECT_SOURCE_DIR}/cupsfilter/talvern.types
                ${PROJECT_SOURCE_DIR}/cupsfilter/talvern.convs
          DESTINATION ${CMAKE_INSTALL_DATADIR}/cups/mime)
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/spooldrv/ DESTINATION ${TALVERN_DATA_DIR}/spooldrv
        FILES_MATCHING PATTERN "*.esc" PATTERN "*.ESC")
file(GLOB TALVERN_LANGUAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/lang/*.lng
     ${PROJECT_SOURCE_DIR}/lang/*.LNG)
if(TALVERN_LANGUAGES)
  install(FILES ${TALVERN_LANGUAGES} DESTINATION ${TALVERN_DATA_DIR})
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/Skins)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/Skins/ DESTINATION ${TALVERN_DATA_DIR}/Skins)
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${TALVERN_DOC_DIR}/examples)
# The spoolers as services: system units run as the user of the sysusers.d file (made by
# the package's postinst), user units for a desktop session; none is enabled by the package.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/systemd/system/
        DESTINATION lib/systemd/system)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/systemd/user/
        DESTINATION lib/systemd/user)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/talvern.sysusers.conf
        DESTINATION lib/sysusers.d RENAME talvern.conf)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${TALVERN_DOC_DIR})

# The changelog, compressed as Debian wants it.
set(TALVERN_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${TALVERN_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${TALVERN_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(talvern_changelog ALL DEPENDS ${TALVERN_CHANGELOG})
install(FILES ${TALVERN_CHANGELOG} DESTINATION ${TALVERN_DOC_DIR})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/desktop/talvern.desktop
              ${PROJECT_SOURCE_DIR}/packaging/desktop/suiteconfig.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/desktop/talvern-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME talvern.xml)

foreach(program ${TALVERN_PROGRAMS})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/talvern
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

# Manual pages: each program's --help and a short page of what help does not say
# (packaging/man/*.h2m), put together by help2man so that the two never disagree.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(TALVERN_MANPAGES)
  foreach(program ${TALVERN_PROGRAMS})
    if(TARGET ${program})
      set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
      add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                ${HELP2MAN} --no-info --no-discard-stderr
                --version-string=${PROJECT_VERSION} --section=1
                --include=${PROJECT_SOURCE_DIR}/packaging/man/${program}.h2m
                --output=${page} $<TARGET_FILE:${program}>
        COMMAND gzip -9nf ${page}
        DEPENDS ${program} ${PROJECT_SOURCE_DIR}/packaging/man/${program}.h2m VERBATIM)
      list(APPEND TALVERN_MANPAGES ${page}.gz)
    endif()
  endforeach()
  add_custom_target(talvern_manpages ALL DEPENDS ${TALVERN_MANPAGES})
  install(FILES ${TALVERN_MANPAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# cpack -G DEB in the build directory writes talvern_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvern)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The TALVERN developers <developers@talvern.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reports of batch programs as PDF, printouts, exports and e-mail")
# The summary above is the synopsis line; this is the text below it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "The TALVERN Print Suite turns the line-printer output of batch programs\n"
  "(report files with tags in angle brackets, or plain print files with escape\n"
  "sequences) into finished reports: PDF files, printouts through CUPS,\n"
  "previews, exports, e-mails and uploads. It holds the viewer talvern, the\n"
  "converters talvernpdf and talverncgi, the spoolers dirspooler and netspooler\n"
  "and the configuration tool suiteconfig, and the CUPS filter talverntopdf that\n"
  "lets any program print reports with lp.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# systemd-sysusers makes the spoolers' user in the postinst.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation2, fontconfig, systemd | systemd-standalone-sysusers | systemd-sysusers")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, lighttpd")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
