# What a release ships beside the programs, and the packages made with CPack:
#   Linux:   cd BUILD && cpack -G DEB   (tarnex_VERSION_ARCH.deb; scripts/check-package.sh
#            builds it as a release and checks it with lintian)
#   Windows: cd BUILD && cpack -G ZIP   (TARNEX-VERSION-win32.zip or -win64.zip)
# Included from the top CMakeLists.txt after the programs' folders, so that their targets are
# known here.

include(GNUInstallDirs)
set(TARNEX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# tarnex_gzip_for_install(SOURCE OUTPUT_NAME DESTINATION): compresses SOURCE at build time the
# way Debian wants it (gzip -9n: best compression, no name and no time stamp in the header, so
# the same source gives the same bytes) and installs the result as OUTPUT_NAME.gz.
function(tarnex_gzip_for_install source output_name destination)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/packaging/${output_name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_CURRENT_BINARY_DIR}/packaging/${output_name}
    COMMAND ${TARNEX_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/packaging/${output_name}
    DEPENDS ${source}
    COMMENT "Compressing ${output_name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "tarnex_gz_${output_name}" target)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

# The date of the release: that of the top entry of the changelog, whose version the test
# version_changelog holds to the project's. The manual pages and the metainfo show it.
file(STRINGS ${TARNEX_PACKAGING_DIR}/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in the top entry's last line")
endif()
set(release_day ${CMAKE_MATCH_1})
set(release_month ${CMAKE_MATCH_2})
set(release_year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${release_month} month_index)
if(month_index LESS 0)
  message(FATAL_ERROR "packaging/changelog: no month \"${release_month}\" in the top entry's date")
endif()
math(EXPR release_month "${month_index} + 1")
foreach(part release_month release_day)
  if(${part} LESS 10)
    string(PREPEND ${part} 0)
  endif()
endforeach()
set(TARNEX_RELEASE_DATE "${release_year}-${release_month}-${release_day}")

if(UNIX AND NOT APPLE)
  find_program(TARNEX_GZIP gzip REQUIRED)
  set(TARNEX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tarnex)

  # The manual pages of the programs in bin/, with the version and the date filled in.
  set(man_pages tarnex-extract tarnex-merge tarnex-ids)
  if(TARGET tarnex)
    list(APPEND man_pages tarnex)
  endif()
  foreach(page IN LISTS man_pages)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in
                   ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1 @ONLY)
    tarnex_gzip_for_install(${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1 ${page}.1
                            ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()

  # The software catalogue entry of the window program, beside its desktop entry.
  if(TARGET tarnex)
    configure_file(${PROJECT_SOURCE_DIR}/ui/org.tarnex.Tarnex.metainfo.xml.in
                   ${CMAKE_CURRENT_BINARY_DIR}/org.tarnex.Tarnex.metainfo.xml @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/org.tarnex.Tarnex.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  endif()

  # /usr/share/doc/tarnex: the copyright file in Debian's machine-readable format (it carries
  # the licence text, so LICENSE itself is not installed again), the notice of third-party
  # software and the changelog of the native package.
  install(FILES ${TARNEX_PACKAGING_DIR}/copyright ${PROJECT_SOURCE_DIR}/THIRD-PARTY
          DESTINATION ${TARNEX_DOC_DIR})
  tarnex_gzip_for_install(${TARNEX_PACKAGING_DIR}/changelog changelog ${TARNEX_DOC_DIR})

  # lintian finds no error, warning or note in the package that scripts/check-package.sh
  # builds with Debian's hardening flags (dpkg-buildflags). A package of a build without
  # them gets two informational tags per program, hardening-no-bindnow and
  # hardening-no-fortify-functions, which say just that; they are left to the packager's
  # flags rather than forced on every build (_FORTIFY_SOURCE does not go with the sanitizers).
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME tarnex)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "The TARNEX developers")
  set(CPACK_PACKAGE_CONTACT "TARNEX developers <tarnex-devel@tarnex.org>")
  set(CPACK_PACKAGE_HOMEPAGE_URL "https://tarnex.org/")
  # The synopsis (under 80 characters, no full stop) and the extended description; CPack
  # indents it and turns the empty line into the " ." that separates paragraphs.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "extract the XSTR game text of FS2, FC2 and TBL files for translators")
  set(CPACK_PACKAGE_DESCRIPTION
"TARNEX is a tool for the people who translate the text of games built on
the FreeSpace 2 engine. It reads FS2 mission files, FC2 campaign files and
TBL table files, finds their XSTR statements, which hold the text that the
game shows, and writes for each file a report that lists every statement
under the number of the line it begins on, copied byte for byte, so that the
translated text can go back into the sources exactly. The reports are
Shift-JIS text with CR LF line ends.

The edited reports are written back with tarnex-merge, which checks that only
the texts changed and then replaces them in the sources, byte for byte.
Before a translation begins, tarnex-ids gives every statement that has no
number yet one, the same for the same text, so that the game can translate
it.

This package contains the desktop program tarnex (Qt 6, with a Japanese user
interface) and the command-line tools tarnex-extract, tarnex-merge and
tarnex-ids for batches and scripts.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(TARGET tarnex)
    # The window's Japanese texts need a font that has them.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk")
    # Qt's own Japanese texts for the dialogs it draws itself.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
  endif()
  # The programs go into the package stripped (their symbols stay in the build folder), and,
  # as Debian strips them, without the compiler's .comment and .note sections: the install
  # step below runs after the programs' own, when cpack (or cmake --install --strip) asks
  # for stripping.
  set(CPACK_STRIP_FILES ON)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      file(GLOB programs \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/*\")
      foreach(program IN LISTS programs)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                --remove-section=.note \"\${program}\" COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
  include(CPack)
elseif(WIN32 AND TARGET TARNEX)
  # The Windows zip, to hand out: TARNEX.exe (linked statically, so it needs nothing else),
  # the licence and the notice of the libraries linked into it, as text files with CR LF.
  # cpack -G ZIP in a Windows build folder makes TARNEX-VERSION-win32.zip (or -win64).
  install(TARGETS TARNEX RUNTIME DESTINATION . COMPONENT windows_program)
  foreach(text LICENSE THIRD-PARTY)
    configure_file(${PROJECT_SOURCE_DIR}/${text} ${CMAKE_CURRENT_BINARY_DIR}/packaging/${text}.txt
                   @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${text}.txt DESTINATION .
            COMPONENT windows_program)
  endforeach()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME TARNEX)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "The TARNEX developers")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME TARNEX-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME TARNEX-${PROJECT_VERSION}-win32)
  endif()
  # Only the window program and its texts, not the command line tool, in one archive.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_COMPONENTS_ALL windows_program)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endif()
