# The tests read workbooks back with openpyxl: the Python they run is the first one found
# that imports it (a Python first on PATH may lack it), or the one given as Python3_EXECUTABLE.
function(mirvola_python_imports_openpyxl result candidate)
  execute_process(COMMAND ${candidate} -c "import openpyxl" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

if(NOT Python3_EXECUTABLE)
  find_program(_mirvola_openpyxl_python NAMES python3 python VALIDATOR mirvola_python_imports_openpyxl NO_CACHE)
  if(_mirvola_openpyxl_python)
    set(Python3_EXECUTABLE ${_mirvola_openpyxl_python} CACHE FILEPATH "Python that the tests run (with openpyxl)")
  endif()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_mirvola_python_ok TRUE)
mirvola_python_imports_openpyxl(_mirvola_python_ok ${Python3_EXECUTABLE})
if(NOT _mirvola_python_ok)
  message(FATAL_ERROR "${Python3_EXECUTABLE} cannot import openpyxl, with which the tests read workbooks: "
    "install it (Debian: python3-openpyxl; scripts/setup does) or pass -DPython3_EXECUTABLE=<a python that has it>.")
endif()
