// The one translation unit that compiles stb_rect_pack and stb_truetype.
// The packer comes first so that stb_truetype's font packing uses it rather
// than its fallback row packer.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
