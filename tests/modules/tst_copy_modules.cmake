# What a rebuild does to the data beside the executables: shipped files are
# refreshed, the user's configuration and profiles are kept, and the default
# macros come only with a new macro folder (a deleted one stays deleted).
# Run with -DSRC=<source modules> -DWORK=<scratch folder> -DTOOL=<r7modules>.
file(REMOVE_RECURSE "${WORK}")
set(DST "${WORK}/bin/modules")

function(copy_modules)
  execute_process(COMMAND ${TOOL} ${SRC} ${DST} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "copying modules failed: ${rc}")
  endif()
endfunction()

function(expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "expected: ${what}")
  endif()
endfunction()

copy_modules()
expect("a new macro folder gets the default macros" EXISTS "${DST}/macro/Macro. 001.bin")
expect("the configuration is created" EXISTS "${DST}/setting/apConfig.bin")

# The user's work: a deleted and a renamed default macro, a changed
# configuration and profile, a stale shipped definition.
file(REMOVE "${DST}/macro/Macro. 001.bin")
file(RENAME "${DST}/macro/Macro. 002.bin" "${DST}/macro/Combo..2.bin")
file(WRITE "${DST}/setting/apConfig.bin" "user configuration\n")
file(WRITE "${DST}/setting/p1.bin" "user profile\n")
file(WRITE "${DST}/setting/HWDef.bin" "stale\n")

copy_modules()
expect("a deleted default macro stays deleted" NOT EXISTS "${DST}/macro/Macro. 001.bin")
expect("a renamed default macro is not brought back" NOT EXISTS "${DST}/macro/Macro. 002.bin")
expect("the renamed macro is kept" EXISTS "${DST}/macro/Combo..2.bin")
file(READ "${DST}/setting/apConfig.bin" config)
expect("the configuration is kept" config STREQUAL "user configuration\n")
file(READ "${DST}/setting/p1.bin" profile)
expect("the profile is kept" profile STREQUAL "user profile\n")
file(READ "${DST}/setting/HWDef.bin" hwdef)
expect("shipped definitions are refreshed" NOT hwdef STREQUAL "stale\n")
