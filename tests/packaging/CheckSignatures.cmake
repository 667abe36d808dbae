# Every signed release file carries a valid Authenticode signature by the given authority's
# certificate, and an unsigned file is refused (so a pass means something).
#   cmake -DOSSLSIGNCODE=<osslsigncode> -DCA=<ca.pem> -DZIP=<portable zip> -DWORK=<scratch>
#         -DUNSIGNED=<an unsigned executable> -DFILES=<file;file;...> -P CheckSignatures.cmake
# The zip's executables are checked as the zip holds them.
include(${CMAKE_CURRENT_LIST_DIR}/UnpackZip.cmake)
set(zipped ${WORK}/Quorvex.exe ${WORK}/Skinlet.dll ${WORK}/UpdateApp.exe)

function(verify file result_var)
  execute_process(COMMAND ${OSSLSIGNCODE} verify -CAfile ${CA} -in ${file}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result_var} ${status} PARENT_SCOPE)
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(failed)
foreach(file ${FILES} ${zipped})
  if(NOT EXISTS ${file})
    list(APPEND failed "${file} (missing)")
    continue()
  endif()
  verify(${file} status)
  if(NOT status EQUAL 0)
    message("${output}")
    list(APPEND failed ${file})
  else()
    message(STATUS "signed: ${file}")
  endif()
endforeach()

verify(${UNSIGNED} status)
if(status EQUAL 0)
  list(APPEND failed "${UNSIGNED} (unsigned, yet verified)")
endif()
file(REMOVE_RECURSE ${WORK})
if(failed)
  message(FATAL_ERROR "not signed as they must be: ${failed}")
endif()
