# halcyon_embed(SYMBOL FILE)
#
# Appends to the caller's embed_asm, embed_decls and embedded_files the assembler lines that
# include FILE's bytes into read-only data as SYMBOL (with SYMBOL_size, a 64-bit count), and
# the C declarations of both. A generated source puts embed_asm inside a __asm__ block.
# A file in the build tree may be one the build makes first; any other must exist.
macro(halcyon_embed symbol file)
  string(FIND "${file}" "${CMAKE_BINARY_DIR}/" in_build_tree)
  if(NOT in_build_tree EQUAL 0 AND NOT EXISTS "${file}")
    message(FATAL_ERROR "missing ${file}: run scripts/setup to install what the build embeds")
  endif()
  if("${file}" MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${file}: an embedded file's path must not hold quotes or backslashes")
  endif()
  string(APPEND embed_asm
    "    \".balign 16\\n\"\n"
    "    \".globl ${symbol}\\n.hidden ${symbol}\\n${symbol}:\\n\"\n"
    "    \".incbin \\\"${file}\\\"\\n\"\n"
    "    \"${symbol}_end:\\n\"\n"
    "    \".balign 8\\n\"\n"
    "    \".globl ${symbol}_size\\n.hidden ${symbol}_size\\n${symbol}_size:\\n\"\n"
    "    \".quad ${symbol}_end - ${symbol}\\n\"\n")
  string(APPEND embed_decls
    "extern const unsigned char ${symbol}[];\nextern const std::uint64_t ${symbol}_size;\n")
  list(APPEND embedded_files "${file}")
endmacro()
