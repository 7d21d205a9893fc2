# The payroll folders' include rule: payroll/shared includes no edition's
# header, and neither edition includes a header of the other.
#
# include() it and call mrv_check_payroll_layering(<payroll folder> <mode>),
# mode FATAL_ERROR or SEND_ERROR; or run it as a script:
#   cmake -DPAYROLL_DIR=<payroll folder> -P layering_check.cmake
# which ends with a non-zero status when an include breaks the rule.

function(mrv_check_payroll_layering dir mode)
  set(rules
      "shared|payroll/year20[0-9][0-9]/"
      "year2025|payroll/year2024/"
      "year2024|payroll/year2025/")
  set(faults "")
  foreach(rule IN LISTS rules)
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(GET parts 1 forbidden)
    file(GLOB_RECURSE files ${dir}/${folder}/*.h ${dir}/${folder}/*.cpp)
    foreach(f IN LISTS files)
      file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${forbidden}")
      foreach(line IN LISTS lines)
        file(RELATIVE_PATH rel ${dir} ${f})
        string(STRIP "${line}" line)
        list(APPEND faults "  ${rel}: ${line}")
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n" text)
    message(${mode} "payroll layering: the shared code includes an edition, or one edition the other:\n${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED PAYROLL_DIR)
  mrv_check_payroll_layering(${PAYROLL_DIR} FATAL_ERROR)
endif()
