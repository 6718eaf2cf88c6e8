# Every target of ours calls dravelle_warnings(); CI turns warnings into errors.
function(dravelle_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual)
  if(DRAVELLE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
