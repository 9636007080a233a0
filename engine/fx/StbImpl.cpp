// The one place stb_image and stb_image_write are compiled; every other file includes the headers
// only, so the symbols are defined once in the whole program.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
