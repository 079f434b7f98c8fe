# Works out the version a build is made from and writes it where the program and the
# packaging read it:
#
#   cmake -DSOURCE_DIR=DIR -DFALLBACK=X.Y.Z -DOUT_CPP=FILE -DOUT_TXT=FILE -P BuildVersion.cmake
#
# From git, when SOURCE_DIR is a checkout:
#   the commit carries a tag vX.Y.Z (or X.Y.Z)   X.Y.Z (a pre-release tag v1.0-rc1 gives 1.0~rc1)
#   N commits after such a tag                   X.Y.Z+N.gHASH
#   no tag before it                             FALLBACK~N.gHASH (N commits in all: a snapshot
#                                                of the version to come, which sorts before it)
#   with uncommitted changes to tracked files    the above and ".dirty"
# Not a checkout (an unpacked source archive): FALLBACK.
# These are valid Debian versions, ordered as the commits are. OUT_TXT gets two lines, the
# version and the commit's date (YYYY-MM-DD); OUT_CPP defines engine::BuildVersion(). A file
# is written only when it changes, so an unchanged version rebuilds nothing.

set(version "${FALLBACK}")
set(date "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=7 HEAD
                  OUTPUT_VARIABLE hash RESULT_VARIABLE failed ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed)
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} describe --tags --long --abbrev=7
                            --match "v[0-9]*" --match "[0-9]*" HEAD
                    OUTPUT_VARIABLE described RESULT_VARIABLE no_tag ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT no_tag AND described MATCHES "^v?([0-9][0-9A-Za-z.+~-]*)-([0-9]+)-g([0-9a-f]+)$")
      string(REPLACE "-" "~" tag "${CMAKE_MATCH_1}")
      if(CMAKE_MATCH_2 STREQUAL "0")
        set(version "${tag}")
      else()
        set(version "${tag}+${CMAKE_MATCH_2}.g${CMAKE_MATCH_3}")
      endif()
    else()
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-list --count HEAD
                      OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      set(version "${FALLBACK}~${count}.g${hash}")
    endif()
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT changes STREQUAL "")
      string(APPEND version ".dirty")
    endif()
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --format=%cs HEAD
                    OUTPUT_VARIABLE date ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
if(NOT date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  # No commit to date it: SOURCE_DATE_EPOCH when set, else today.
  string(TIMESTAMP date "%Y-%m-%d" UTC)
endif()

function(write_if_changed path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

write_if_changed(${OUT_TXT} "${version}\n${date}\n")
write_if_changed(${OUT_CPP} "// Generated at build time from the source's git commit and tags.
#include \"platform/core/BuildVersion.h\"
namespace engine {
const char* BuildVersion() { return \"${version}\"; }
} // namespace engine
")
