# The test executables link the whole client with AddressSanitizer and debug
# information; mold (or else lld), when the machine has one, links them in a
# third of the default linker's time.
option(MIRVOLA_FAST_LINKER "Link with mold, or else lld, when found" ON)
if(MIRVOLA_FAST_LINKER AND NOT MSVC)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=mold" MIRVOLA_HAS_MOLD)
  if(MIRVOLA_HAS_MOLD)
    add_link_options(-fuse-ld=mold)
  else()
    check_linker_flag(CXX "-fuse-ld=lld" MIRVOLA_HAS_LLD)
    if(MIRVOLA_HAS_LLD)
      add_link_options(-fuse-ld=lld)
    endif()
  endif()
endif()
