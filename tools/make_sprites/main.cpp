// Draws the interface sprites and writes them as PNGs into one folder.
#include <cstdio>
#include <string>
#include <vector>

#include "SpriteKit.h"

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : TETHERED_SPRITES_DIR;
  // Two panels' drawings under one name would overwrite each other's file.
  const std::vector<sprites::Recipe>& recipes = sprites::Recipes();
  for (std::size_t i = 1; i < recipes.size(); ++i)
    if (std::string(recipes[i].name) == recipes[i - 1].name) {
      std::fprintf(stderr, "make_sprites: two drawings are named %s\n", recipes[i].name);
      return 1;
    }
  for (const sprites::Recipe& r : sprites::Recipes()) {
    sprites::Canvas canvas(r.w, r.h);
    r.draw(canvas);
    const std::string file = dir + "/" + r.name + ".png";
    if (!canvas.Write(file)) {
      std::fprintf(stderr, "make_sprites: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  std::printf("make_sprites: %zu sprites in %s\n", sprites::Recipes().size(), dir.c_str());
  return 0;
}
