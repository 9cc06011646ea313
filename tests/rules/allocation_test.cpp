// Move generation, make/unmake and the search's nodes must not touch the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "rules/notation.h"
#include "rules/perft.h"
#include "rules/search.h"

namespace {
std::atomic<long> gAllocations{0};
}

// The replacement pair below is matched (malloc/free); GCC sees through the inlined
// operator new and warns about the pairing anyway.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace chess::rules {
namespace {

long allocationsDuring(auto&& work) {
    const long before = gAllocations.load();
    work();
    return gAllocations.load() - before;
}

TEST(Allocation, GenerationAndMakeUnmakeStayOffTheHeap) {
    Position p = *parseFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", nullptr);
    std::uint64_t nodes = 0;
    EXPECT_EQ(allocationsDuring([&] { nodes = perft(p, 3); }), 0);
    EXPECT_EQ(nodes, 97862u);
    EXPECT_EQ(allocationsDuring([&] {
                  MoveList list;
                  p.generatePseudoLegal(list);
                  p.generateLegal(list);
                  (void)p.isAttacked(28, Color::Black);
                  (void)p.evaluate();
                  (void)p.insufficientMaterial();
              }),
              0);
}

// Each iteration may allocate a little (its principal variation); nodes may not, so ten
// times the nodes must not bring more allocations than the extra iteration.
TEST(Allocation, SearchNodesStayOffTheHeap) {
    const Game game(*parseFen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8", nullptr));
    SearchResult shallow, deep;
    const long a = allocationsDuring([&] { shallow = search(game, {3, 0, nullptr}); });
    const long b = allocationsDuring([&] { deep = search(game, {4, 0, nullptr}); });
    EXPECT_GT(deep.nodes, 5 * shallow.nodes);
    EXPECT_LE(b - a, 4);
    EXPECT_LE(a, 20);
}

}  // namespace
}  // namespace chess::rules
