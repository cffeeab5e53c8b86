# Run by CPack on its staging tree before packing: compresses the manual pages
# and the changelog as Debian policy asks (gzip -9n, no timestamp).
file(GLOB_RECURSE _cirrun_to_compress
     ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/*.1
     ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/spark-submit/changelog)
foreach(_file IN LISTS _cirrun_to_compress)
  execute_process(COMMAND gzip -9nf ${_file} RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${_file}")
  endif()
endforeach()
