# The DWG import runs a node script with its packages in a process of its own. A program that can
# import DWG files finds it in dwg/ beside its executable:
#
#   zr_dwg_helper_beside(TARGET)
#       After TARGET links, copies exchange/dwg/dwg2json.mjs, its package.json and its installed
#       packages (node_modules, put there by scripts/setup.sh) into $<TARGET_FILE_DIR:TARGET>/dwg.
#       The program then needs nothing of the source tree. Programs built into one folder share
#       one copy: the first copies, the others wait for it (two copies at once would race).
set(ZR_DWG_HELPER_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../exchange/dwg)
function(zr_dwg_helper_beside target)
  get_property(first DIRECTORY PROPERTY ZR_DWG_HELPER_COPIED_BY)
  if(first)
    add_dependencies(${target} ${first})
    return()
  endif()
  set_property(DIRECTORY PROPERTY ZR_DWG_HELPER_COPIED_BY ${target})
  set(dest $<TARGET_FILE_DIR:${target}>/dwg)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dest}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZR_DWG_HELPER_SOURCE}/dwg2json.mjs
            ${ZR_DWG_HELPER_SOURCE}/package.json ${dest}
    COMMAND ${CMAKE_COMMAND} -DFROM=${ZR_DWG_HELPER_SOURCE}/node_modules -DTO=${dest}/node_modules
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CopyFolderIfPresent.cmake
    VERBATIM)
endfunction()
