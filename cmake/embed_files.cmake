# Writes OUTPUT, a C++ file that defines `const EmbeddedFile NAME[]` holding each file in FILES (joined by
# bars), in order, gzip-packed. Run with cmake -P so the program carries its assets and reads no file.
# Packing matters: the preset logos are three quarters of a megabyte of mostly flat colour, more than the
# whole program's code, and pack to a thirtieth of that.
string(REPLACE "|" ";" FILES "${FILES}")  # passed joined by bars: a ;-list does not survive the command line
get_filename_component(scratch "${OUTPUT}.pack" ABSOLUTE)
set(content "// Generated from the assets; do not edit.\n#include \"embedded_file.h\"\n\nnamespace {\n")
set(index 0)
set(table "")
foreach(file IN LISTS FILES)
    file(SIZE "${file}" size)
    file(ARCHIVE_CREATE OUTPUT "${scratch}" PATHS "${file}" FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
    file(READ "${scratch}" hex HEX)
    # Bytes 4 to 7 of a gzip header hold the packing time: zeroed, so a rebuild gives the same program.
    string(SUBSTRING "${hex}" 0 8 head)
    string(SUBSTRING "${hex}" 16 -1 tail)
    set(hex "${head}00000000${tail}")
    string(LENGTH "${hex}" hexLength)
    math(EXPR packed "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
    string(APPEND content "const unsigned char kFile${index}[${packed}] = {\n${bytes}};\n")
    get_filename_component(base "${file}" NAME)
    string(APPEND table "    {\"${base}\", kFile${index}, ${packed}, ${size}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(REMOVE "${scratch}")
string(APPEND content "}  // namespace\n\nextern const EmbeddedFile ${NAME}[] = {\n${table}};\nextern const int ${NAME}Count = ${index};\n")
file(WRITE "${OUTPUT}.tmp" "${content}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
