# `cmake --install`: the client, and beside it what it needs to run from the install folder.
# Where Qt has windeployqt (a Windows Qt), it copies the Qt libraries, plugins and French
# translations. Elsewhere (a cross build for Windows, a Qt of its own prefix) CMake's
# runtime-dependency rules copy the libraries, and the few plugins the client loads are named
# here. Qt 6.4's deployment scripts cover only Windows and macOS, through windeployqt.
set(MIRVOLA_WINDEPLOYQT_HINTS)
if(TARGET Qt6::qmake)
  get_target_property(_qmake Qt6::qmake IMPORTED_LOCATION)
  get_filename_component(_qt_bin "${_qmake}" DIRECTORY)
  list(APPEND MIRVOLA_WINDEPLOYQT_HINTS "${_qt_bin}")
endif()
if(WIN32 AND CMAKE_HOST_WIN32)
  find_program(MIRVOLA_WINDEPLOYQT windeployqt HINTS ${MIRVOLA_WINDEPLOYQT_HINTS}
    DOC "Qt's deployment tool, run by the install step when found")
endif()

# The printer and credential-store modules sit beside the program, which loads them by name.
install(TARGETS mirvola_printers mirvola_keychain LIBRARY DESTINATION bin RUNTIME DESTINATION bin)
if(MIRVOLA_WINDEPLOYQT)
  install(TARGETS mirvola mirvola_shell RUNTIME DESTINATION bin LIBRARY DESTINATION bin)
  install(CODE "
    execute_process(COMMAND \"${MIRVOLA_WINDEPLOYQT}\" --translations fr --no-compiler-runtime
                            \"\${CMAKE_INSTALL_PREFIX}/bin/mirvola.exe\"
                            \"\${CMAKE_INSTALL_PREFIX}/bin/mirvola_printers.dll\"
                            \"\${CMAKE_INSTALL_PREFIX}/bin/mirvola_shell.dll\"
                    RESULT_VARIABLE mirvola_deploy_result)
    if(NOT mirvola_deploy_result EQUAL 0)
      message(FATAL_ERROR \"windeployqt failed: \${mirvola_deploy_result}\")
    endif()")
else()
  # The shell beside the program, where it is looked up; Qt Network and Qt Svg
  # come into the dependency set through it.
  install(TARGETS mirvola mirvola_shell RUNTIME_DEPENDENCY_SET mirvola_runtime RUNTIME DESTINATION bin
    LIBRARY DESTINATION bin)
  if(WIN32)
    # Qt finds its plugins in these folders beside the program.
    foreach(plugin platforms:QWindowsIntegrationPlugin styles:QWindowsVistaStylePlugin
                   imageformats:QSvgPlugin iconengines:QSvgIconPlugin tls:QSchannelBackendPlugin)
      string(REPLACE ":" ";" plugin ${plugin})
      list(GET plugin 0 _folder)
      list(GET plugin 1 _target)
      if(TARGET Qt6::${_target})
        install(IMPORTED_RUNTIME_ARTIFACTS Qt6::${_target} RUNTIME_DEPENDENCY_SET mirvola_runtime
          LIBRARY DESTINATION bin/${_folder} RUNTIME DESTINATION bin/${_folder})
      endif()
    endforeach()
    # The libraries of the system itself stay out; every other DLL goes beside the program.
    install(RUNTIME_DEPENDENCY_SET mirvola_runtime DESTINATION bin
      PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
      POST_EXCLUDE_REGEXES "[Ss]ystem32"
      DIRECTORIES $<TARGET_FILE_DIR:Qt6::Core> ${MIRVOLA_WINDEPLOYQT_HINTS})
  else()
    # The compiler's own library folders are the system's: their libraries come with its
    # packages (Debian's Qt among them). A library from anywhere else goes into lib/.
    set(_system_dirs)
    foreach(d ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
      string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" d "${d}")
      list(APPEND _system_dirs "^${d}/")
    endforeach()
    install(RUNTIME_DEPENDENCY_SET mirvola_runtime DESTINATION lib
      PRE_EXCLUDE_REGEXES "^ld-linux" "^linux-vdso"
      POST_EXCLUDE_REGEXES ${_system_dirs})
    # One search path for the build tree and the install, both beside the program: CMake
    # edits a differing one in place at install, and pads the build tree's for it with
    # empty entries, which the loader reads as the current folder (a library planted
    # there would be loaded).
    set_target_properties(mirvola mirvola_shell mirvola_printers mirvola_keychain PROPERTIES
      BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN;$ORIGIN/../lib")
  endif()
endif()
if(WIN32)
  # The compiler's runtime libraries (MSVC redistributables).
  include(InstallRequiredSystemLibraries)
endif()

# The embedded fonts' licences.
install(DIRECTORY ${MIRVOLA_RES_DIR}/licenses/ DESTINATION share/doc/mirvola/fonts)
