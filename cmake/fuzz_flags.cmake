# The compile flags of the fuzz tree, for our code and for the libraries tools/fuzz_deps.sh builds for it:
# coverage for libFuzzer and the sanitizers' checks reach into libjpeg-turbo, libpng and zlib only when
# those are compiled the same way. `cmake -P cmake/fuzz_flags.cmake` prints them for the script.
set(OEMDIY_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -g -O1)
if(CMAKE_SCRIPT_MODE_FILE)
    list(JOIN OEMDIY_FUZZ_FLAGS " " flags)
    message("${flags}")
endif()
