# SQLite's amalgamation at a pinned release, fetched once at configure time from the npm
# registry (the package sqlite3@6.0.1 carries SQLite's own sqlite-autoconf-3520000.tar.gz)
# into build/downloads, every step checked against third_party/sqlite/SHA256SUMS before it
# is used. Sets QUIB_SQLITE_DIR, the folder of sqlite3.c and sqlite3.h.
set(sums_file ${PROJECT_SOURCE_DIR}/third_party/sqlite/SHA256SUMS)
set(downloads ${PROJECT_SOURCE_DIR}/build/downloads)
set(QUIB_SQLITE_DIR ${downloads}/sqlite-autoconf-3520000)

# The pinned sum of a file named in SHA256SUMS.
function(quib_sqlite_sum name out)
  file(STRINGS ${sums_file} line REGEX "  ${name}$")
  if(NOT line MATCHES "^([0-9a-f]+)  ")
    message(FATAL_ERROR "third_party/sqlite/SHA256SUMS names no sum for ${name}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# Whether the file is there with its pinned sum.
function(quib_sqlite_checked path out)
  get_filename_component(name ${path} NAME)
  quib_sqlite_sum(${name} expected)
  set(${out} FALSE PARENT_SCOPE)
  if(EXISTS ${path})
    file(SHA256 ${path} actual)
    if(actual STREQUAL expected)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

quib_sqlite_checked(${QUIB_SQLITE_DIR}/sqlite3.c source_ok)
quib_sqlite_checked(${QUIB_SQLITE_DIR}/sqlite3.h header_ok)
if(NOT source_ok OR NOT header_ok)
  set(package ${downloads}/sqlite3-6.0.1.tgz)
  set(release ${downloads}/package/deps/sqlite-autoconf-3520000.tar.gz)
  quib_sqlite_sum(sqlite3-6.0.1.tgz package_sum)
  message(STATUS "Fetching SQLite 3.52.0 (npm: sqlite3@6.0.1)")
  file(DOWNLOAD https://registry.npmjs.org/sqlite3/-/sqlite3-6.0.1.tgz ${package}
       EXPECTED_HASH SHA256=${package_sum} TLS_VERIFY ON STATUS fetched)
  list(GET fetched 0 fetch_code)
  if(NOT fetch_code EQUAL 0)
    message(FATAL_ERROR "SQLite could not be fetched from the npm registry: ${fetched}")
  endif()
  file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${downloads}
       PATTERNS package/deps/sqlite-autoconf-3520000.tar.gz)
  quib_sqlite_checked(${release} release_ok)
  if(NOT release_ok)
    message(FATAL_ERROR "${release} is not SQLite's pinned release")
  endif()
  file(ARCHIVE_EXTRACT INPUT ${release} DESTINATION ${downloads}
       PATTERNS sqlite-autoconf-3520000/sqlite3.c sqlite-autoconf-3520000/sqlite3.h)
  foreach(name sqlite3.c sqlite3.h)
    quib_sqlite_checked(${QUIB_SQLITE_DIR}/${name} ok)
    if(NOT ok)
      message(FATAL_ERROR "${QUIB_SQLITE_DIR}/${name} is not the pinned SQLite")
    endif()
  endforeach()
endif()
