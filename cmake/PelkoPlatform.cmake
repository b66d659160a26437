# Platform code lives in files of its own, as Qt keeps it: name_unix.cpp for Linux (and
# any POSIX system), name_win.cpp for Windows, beside one header. A target names the
# file of its platform as name_${PELKO_PLATFORM}.cpp, and a folder that collects its
# sources with file(GLOB) drops the other platform's files with pelko_platform_sources().
if(WIN32)
  set(PELKO_PLATFORM win)
  set(PELKO_OTHER_PLATFORM unix)
else()
  set(PELKO_PLATFORM unix)
  set(PELKO_OTHER_PLATFORM win)
endif()

# Removes the other platform's files (*_unix.cpp or *_win.cpp) from the list variable.
function(pelko_platform_sources variable)
  set(kept)
  foreach(file IN LISTS ${variable})
    if(NOT file MATCHES "_${PELKO_OTHER_PLATFORM}\\.cpp$")
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${variable} ${kept} PARENT_SCOPE)
endfunction()
