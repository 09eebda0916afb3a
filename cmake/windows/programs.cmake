# Every Windows program carries the UTF-8 manifest, so that narrow strings
# (arguments, environment, file names) are UTF-8 there as they are on Linux.
function(pobranie_program target)
  if(WIN32)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/windows/utf8.rc)
  endif()
endfunction()
