# The portable zip holds exactly the four shipped files, at its top, each the same as the
# release files the build staged (signed when a certificate is given).
#   cmake -DZIP=<zip> -DBIN=<build>/packaging/files -DWORK=<scratch folder> -P CheckZip.cmake
set(expected Quorvex.exe Skinlet.dll UpdateApp.exe skin.smf)

include(${CMAKE_CURRENT_LIST_DIR}/UnpackZip.cmake)

file(GLOB_RECURSE found RELATIVE ${WORK} ${WORK}/*)
list(SORT found)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "${ZIP} holds [${found}], expected [${expected}]")
endif()
foreach(name ${expected})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${BIN}/${name} RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${name} in ${ZIP} differs from ${BIN}/${name}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
