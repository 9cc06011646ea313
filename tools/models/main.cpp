// Writes the board and piece models under the given asset directory:
//   board/board.glb and pieces/<name>.glb for pawn, knight, bishop, rook, queen and king.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/assets/model.h"
#include "tools/models/glb_writer.h"
#include "tools/models/shapes.h"

namespace {

using namespace chess;
using namespace chess::models;

// The light wood of the pieces; black pieces are drawn in a fixed dark colour.
constexpr Vec3 kBoxwood{0.822786f, 0.693872f, 0.479320f};

void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSET_DIRECTORY\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        const BoardMeshes board = boardMeshes();
        writeFile(root / "board" / "board.glb", writeGlb("board", {{&board.walnut, 0}, {&board.maple, 1}},
                                                         {{"walnut", kWalnut, 0.6f}, {"maple", kMaple, 0.6f}}));
        for (int type = int(rules::PieceType::Pawn); type <= int(rules::PieceType::King); ++type) {
            const std::string name(pieceName(rules::PieceType(type)));
            const Mesh mesh = pieceMesh(rules::PieceType(type));
            writeFile(root / "pieces" / (name + ".glb"), writeGlb(name, {{&mesh, 0}}, {{"boxwood", kBoxwood, 0.45f}}));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zirn-models: %s\n", error.what());
        return 1;
    }
    return 0;
}
