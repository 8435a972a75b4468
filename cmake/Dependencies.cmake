# Every third-party library the project links, found once and bundled into
# one interface target per layer.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(nlohmann_json 3 REQUIRED CONFIG)
find_package(libzip REQUIRED CONFIG)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(CLI11 REQUIRED CONFIG)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
# The reference server's PostgreSQL store (--store postgresql://...).
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)

add_library(spl_third_party INTERFACE)
target_link_libraries(spl_third_party INTERFACE
  SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_image::SDL2_image
  nlohmann_json::nlohmann_json libzip::zip CURL::libcurl SQLite::SQLite3
  ICU::uc ICU::i18n CLI11::CLI11
  PkgConfig::SNDFILE PkgConfig::SODIUM PkgConfig::XXHASH
  Threads::Threads)

if(SPL_BUILD_TESTS)
  find_package(GTest REQUIRED CONFIG)
  include(GoogleTest)
endif()
if(SPL_BUILD_BENCH)
  find_package(benchmark REQUIRED CONFIG)
endif()
