# qs_embed_file(TARGET FILE SYMBOL): compiles FILE's bytes into TARGET as
# `const irr::u8 irr::SYMBOL[]` and `const irr::u32 irr::SYMBOLSize`.
function(qs_embed_file target file symbol)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  set(out ${CMAKE_BINARY_DIR}/embedded/${symbol}.cpp)
  file(WRITE ${out}.tmp "#include <irrlicht.h>\nnamespace irr\n{\n"
       "extern const u8 ${symbol}[];\nextern const u32 ${symbol}Size;\n"
       "const u8 ${symbol}[] = {${bytes}};\nconst u32 ${symbol}Size = ${size};\n}\n")
  file(COPY_FILE ${out}.tmp ${out} ONLY_IF_DIFFERENT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  target_sources(${target} PRIVATE ${out})
endfunction()
