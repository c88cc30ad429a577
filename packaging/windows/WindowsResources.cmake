# The icon and version resource of a Windows program:
#   wizard_windows_resources(TARGET "File description")
set(WIZARD_ICON_FILE "${CMAKE_CURRENT_LIST_DIR}/stelvor-wizard.ico")
function(wizard_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(WIZARD_PROGRAM ${target})
  set(WIZARD_FILE_DESCRIPTION "${description}")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/stelvor-wizard.rc.in"
                 "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc" @ONLY)
  target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
endfunction()
