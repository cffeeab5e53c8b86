# Checks the formatting of the files named in FILE_LIST (one a line) with
# CLANG_FORMAT and names each file it would change, relative to SOURCE_DIR;
# fails when there is one. Run with cmake -P.
file(STRINGS "${FILE_LIST}" _files)
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${_files}
                RESULT_VARIABLE _status ERROR_VARIABLE _report OUTPUT_QUIET)
if(_status EQUAL 0)
  return()
endif()
# Each violation is "<file>:<line>:<column>: error: code should be ...".
set(_suffix ":[0-9]+:[0-9]+: error: code should be clang-formatted")
string(REGEX MATCHALL "[^\n]+${_suffix}" _violations "${_report}")
set(_offenders)
foreach(_violation IN LISTS _violations)
  string(REGEX REPLACE "${_suffix}$" "" _file "${_violation}")
  file(RELATIVE_PATH _file "${SOURCE_DIR}" "${_file}")
  list(APPEND _offenders "${_file}")
endforeach()
if(NOT _offenders)
  # clang-format failed for another reason; its own words say which.
  message(FATAL_ERROR "${_report}")
endif()
list(REMOVE_DUPLICATES _offenders)
list(JOIN _offenders "\n  " _shown)
message(FATAL_ERROR "clang-format would change:\n  ${_shown}")
