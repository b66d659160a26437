# Common compile settings for every target of the project.

# The flags every object of the project is compiled with, the owners of the precompiled
# headers included (their users must be compiled the same way).
function(pelko_compile_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  if(PELKO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(PELKO_SANITIZE)
    # Line tables are all a sanitizer report needs; full debug information would make the
    # objects several times larger and the links slow.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined -g1)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Every library, program, test and benchmark of the project calls this after it has named
# what it links.
function(pelko_target_settings target)
  pelko_compile_flags(${target})
  set_property(GLOBAL APPEND PROPERTY PELKO_TARGETS ${target})
endfunction()
