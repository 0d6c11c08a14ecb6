# Copies the shipped run-time data (SRC) beside the executables (DST).
# Shipped definitions, languages, sounds and images are refreshed on every
# build; the user's own files there (the configuration and the profile
# mirrors) are only created when missing, and the default macros only come
# with a new macro folder: a macro the user renamed or deleted stays gone,
# so a rebuild never throws away or brings back what the user set.
set(new_macro_folder TRUE)
if(EXISTS "${DST}/macro")
  set(new_macro_folder FALSE)
endif()
file(MAKE_DIRECTORY "${DST}/macro")
if(NOT EXISTS "${SRC}")
  return()
endif()
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
foreach(rel IN LISTS files)
  set(to "${DST}/${rel}")
  if(rel MATCHES "^macro/" AND NOT new_macro_folder)
    continue()
  endif()
  if(rel MATCHES "^setting/apConfig\\.bin$" OR rel MATCHES "^setting/p[0-9]+\\.bin$")
    if(EXISTS "${to}")
      continue()
    endif()
  endif()
  get_filename_component(dir "${to}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${SRC}/${rel}" "${to}" ONLY_IF_DIFFERENT)
endforeach()
