/*
 * Checks that mesh files load into vertices, triangle lists and blend shapes, and that malformed
 * ones fail with a precise location. The good case writes a small file and reads the mesh back;
 * the table of bad cases runs one test body that expects a LoadError with the file, JSON path and
 * part of the reason. The tests call Mesh::LoadFile directly, so errors arrive as exceptions and
 * not as log lines.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/fx/Mesh.h"
#include "tests/engine/fx/FxTestSupport.h"

using namespace engine;

namespace {

TEST(MeshTest, LoadsVerticesSubMeshesAndBlendShapes) {
  fx_test::ResourceDir dir;
  std::string file = dir.Write("Meshes/Two.mesh.json", R"({
    "vertices": [[0,0,0],[1,0,0],[0,1,0],[1,1,2]], "uv": [[0,0],[1,0],[0,1],[1,1]],
    "subMeshes": [[0,1,2], [1,3,2]],
    "blendShapes": [{"name": "Up", "deltaVertices": [[0,1,0],[0,1,0],[0,1,0],[0,1,0]]}]})");
  auto m = Mesh::LoadFile(file);
  EXPECT_EQ(m->vertices.size(), 4u);
  EXPECT_EQ(m->subMeshCount(), 2);
  EXPECT_EQ(m->subMeshes[1], (std::vector<int>{1, 3, 2}));
  // A top-level "triangles" list becomes the single submesh, and 2.0 is accepted as index 2.
  EXPECT_EQ(Mesh::LoadFile(dir.Write("Meshes/One.mesh.json", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]],
    "triangles": [2.0, 0, 1]})"))
                ->subMeshes,
            (std::vector<std::vector<int>>{{2, 0, 1}}))
      << "whole numbers written as floats are indices too";
  EXPECT_EQ(m->blendShapeCount(), 1);
  EXPECT_EQ(m->GetBlendShapeIndex("Up"), 0);
  // An unknown shape name gives -1 and no error.
  EXPECT_EQ(m->GetBlendShapeIndex("Down"), -1);
  // Bounds come from the vertices: z runs from 0 to 2, giving size 2, and x from 0 to 1, giving
  // centre 0.5.
  EXPECT_FLOAT_EQ(m->bounds().size().z, 2.0f);
  EXPECT_FLOAT_EQ(m->bounds().center.x, 0.5f);
}

// The where field is a slash-separated JSON path with positions counted from zero, and reason is a
// fragment of the message.
struct BadMesh {
  const char* name;
  const char* json;
  const char* where;
  const char* reason;
};

class MalformedMesh : public ::testing::TestWithParam<BadMesh> {};

TEST_P(MalformedMesh, FailsNamingPathAndReason) {
  fx_test::ResourceDir dir;
  std::string file = dir.Write("m.mesh.json", GetParam().json);
  try {
    Mesh::LoadFile(file);
    FAIL() << "no error";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file(), file);
    EXPECT_EQ(e.jsonPath(), GetParam().where);
    EXPECT_NE(e.reason().find(GetParam().reason), std::string::npos) << e.what();
  }
}

// Three valid vertices, joined to the neighbouring literals by the preprocessor and compiler, so
// each case that uses them is wrong only in what follows. Index 3 is then the first one out of
// range.
#define TRI R"("vertices": [[0,0,0],[1,0,0],[0,1,0]])"
// Faults in one entry point at that entry: "/subMeshes/1/1" is the second index of the second
// list. Faults of count point at the whole list or shape. The two huge indices are 2^32 and 2^64,
// which would wrap to 0, a valid vertex, if they were narrowed before the range check. 1.5 is
// refused although 2.0 is accepted above, because only whole values can be indices. A number too
// large for a double fails in parsing, so it has no path.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedMesh,
    ::testing::Values(
        BadMesh{"IndexOutOfRange", "{" TRI R"(, "triangles": [0, 1, 3]})", "/triangles/2",
                "outside the 3 vertices"},
        BadMesh{"NegativeIndex", "{" TRI R"(, "subMeshes": [[0,1,2],[0,-1,2]]})", "/subMeshes/1/1",
                "outside"},
        BadMesh{"PartialTriangle", "{" TRI R"(, "triangles": [0, 1]})", "/triangles",
                "whole number of triangles"},
        BadMesh{"NormalsCount", "{" TRI R"(, "normals": [[0,0,1]]})", "/normals", "1 entries for 3 vertices"},
        BadMesh{"VertexNotTriple", R"({"vertices": [[0,0]]})", "/vertices/0", "3 numbers"},
        BadMesh{"ShapeOffsets", "{" TRI R"(, "blendShapes": [{"name": "A", "deltaVertices": [[0,0,0]]}]})",
                "/blendShapes/0", "1 offsets for 3 vertices"},
        BadMesh{"ShapeTwice",
                "{" TRI R"(, "blendShapes": [{"name": "A", "deltaVertices": [[0,0,0],[0,0,0],[0,0,0]]},
                                                          {"name": "A", "deltaVertices": [[0,0,0],[0,0,0],[0,0,0]]}]})",
                "/blendShapes/1", "defined twice"},
        BadMesh{"IndexBeyond32Bits", "{" TRI R"(, "triangles": [0, 1, 4294967296]})", "/triangles/2",
                "index 4294967296 is outside the 3 vertices"},
        BadMesh{"IndexBeyond64Bits", "{" TRI R"(, "subMeshes": [[18446744073709551616, 1, 2]]})",
                "/subMeshes/0/0", "is outside the 3 vertices"},
        BadMesh{"IndexNotWhole", "{" TRI R"(, "triangles": [0, 1, 1.5]})", "/triangles/2",
                "expected an integer index, found number"},
        BadMesh{"IndexNotNumber", "{" TRI R"(, "triangles": [0, 1, "2"]})", "/triangles/2",
                "expected an integer index, found string"},
        BadMesh{"SubMeshesNotArray", "{" TRI R"(, "subMeshes": {"a": [0, 1, 2]}})", "/subMeshes",
                "an array of triangle lists"},
        BadMesh{"NumberBeyondDouble", R"({"vertices": [[0, 0, 1e400]]})", "",
                "holds a number out of range: number overflow parsing '1e400'"},
        BadMesh{"NotJson", "{", "", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
