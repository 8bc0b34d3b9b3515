#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/curve/KernelList.h"
#include "kernel/region/OffsetCore.h"
#include "kernel/region/OffsetOptions.h"
#include "kernel/region/PointLocation.h"
#include "kernel/region/RegionBuild.h"
#include "tests/kernel/region/RegionTestSupport.h"
#include "tests/kernel/region/TestShapes.h"

namespace {

using OffsetChains = RegionFixture;

void AddBits(std::vector<uint64_t>& out, double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    out.push_back(bits);
}

// Everything of a list of raw offset chains that the steps after them read, bit for bit: each
// chain's closing, box and edges (kind, direction, marks, corner class, running ends, box), and
// where each edge comes from: the index of its source edge, or -1 for a corner's edge, with
// whether it shares its source with the edge before it.
std::vector<uint64_t> ChainBits(const KernelList* chains, const LoopRecord* source)
{
    std::vector<uint64_t> bits;
    std::vector<RecordSerial> sourceSerials;
    for (KernelListNode* n = source->edges->first; n != nullptr; n = n->next)
        sourceSerials.push_back(static_cast<EdgeRecord*>(n->item)->serial);
    for (KernelListNode* c = chains->first; c != nullptr; c = c->next) {
        auto* chain = static_cast<LoopRecord*>(c->item);
        bits.push_back(chain->closed);
        bits.push_back(static_cast<uint64_t>(chain->edges->count));
        for (double v : {chain->box.xmin, chain->box.ymin, chain->box.xmax, chain->box.ymax})
            AddBits(bits, v);
        const EdgeRecord* before = nullptr;
        for (KernelListNode* e = chain->edges->first; e != nullptr; e = e->next) {
            auto* edge = static_cast<EdgeRecord*>(e->item);
            Point2D s{0, 0};
            Point2D t{0, 0};
            EdgeStartPoint(edge, &s);
            EdgeEndPoint(edge, &t);
            const BoundingBox& b = edge->curve->box;
            bits.insert(bits.end(), {edge->curve->kind, static_cast<uint64_t>(edge->direction), edge->flags, edge->cornerClass});
            for (double v : {s.x, s.y, t.x, t.y, b.xmin, b.ymin, b.xmax, b.ymax})
                AddBits(bits, v);
            int64_t from = -1;
            for (size_t i = 0; i < sourceSerials.size(); ++i)
                if (edge->sourceSerial == sourceSerials[i])
                    from = static_cast<int64_t>(i);
            bits.push_back(static_cast<uint64_t>(from));
            bits.push_back(edge->source != nullptr && edge->sourceSerial != 0);
            bits.push_back(before != nullptr && before->sourceSerial == edge->sourceSerial);
            EXPECT_EQ(edge->loop, chain);
            before = edge;
        }
    }
    return bits;
}

// The one walk over a closed loop gives the chains of the three steps (copy, chain and classify,
// offset) bit for bit: convex and concave joints of lines and arcs, concave joints cut back to
// their crossing or not (short edges beside them), arcs that collapse inwards (the offsets fall
// apart), glancing turns, at distances from far below to far above the edges' sizes, each way
// round and in every corner style.
TEST_F(OffsetChains, OneWalkGivesTheChainsOfTheThreeSteps)
{
    std::mt19937 random(20261214);
    std::vector<Shape> shapes = OffsetShapes(random);
    for (int k = 0; k < 3; ++k)
        shapes.push_back(RandomPolygon(random));
    // Concave joints with short edges beside them, where the cuts at both ends decide.
    shapes.push_back(Shape{"comb", {PolygonContour({{0, 0}, {12, 0}, {12, 6}, {11, 6}, {10.5, 2}, {10, 6}, {7, 6}, {6.9, 5.8},
                                                    {6.8, 6}, {3, 6}, {2.5, 1}, {2, 6}, {0, 6}})}});
    // Nearly straight joints both ways.
    std::vector<Point2D> wavy;
    for (int i = 0; i < 200; ++i) {
        double a = 2 * M_PI * i / 200;
        double r = 10 + 0.01 * std::sin(17 * a);
        wavy.push_back(Point2D{r * std::cos(a), r * std::sin(a)});
    }
    shapes.push_back(Shape{"wavy", {PolygonContour(wavy)}});
    for (const Shape& shape : shapes) {
        KernelList* regions = Build(shape.Records());
        for (KernelListNode* r = regions->first; r != nullptr; r = r->next)
            for (KernelListNode* l = static_cast<RegionRecord*>(r->item)->loops->first; l != nullptr; l = l->next) {
                auto* loop = static_cast<LoopRecord*>(l->item);
                ASSERT_TRUE(loop->closed) << shape.name;
                for (int turn = 0; turn < 2; ++turn) {
                    ReverseLoop(loop);
                    for (double d : {1e-6, 0.05, 0.3, 1.5, 3.0, 40.0}) {
                        for (uint8_t style : {0, 1, 2}) {
                            SCOPED_TRACE(shape.name + " turn " + std::to_string(turn) + " d " + std::to_string(d) + " style " +
                                         std::to_string(style));
                            OffsetOptions* options = NewOffsetOptionsWithStyle(nullptr, style);
                            KernelList* walked = OffsetClosedLoopChains(loop, d, options);
                            KernelList* copies = CopyLoopForOffset(loop, d, nullptr, nullptr);
                            KernelList* stepped = OffsetChainEdges(BuildRawOffsetChains(loop, copies, d, nullptr, nullptr), d, options, nullptr);
                            ASSERT_NE(walked, nullptr);
                            ASSERT_NE(stepped, nullptr);
                            EXPECT_EQ(ChainBits(walked, loop), ChainBits(stepped, loop));
                            FreeListAndItems(walked, FreeLoop);
                            FreeListAndItems(stepped, FreeLoop);
                            FreeOffsetOptions(options);
                        }
                    }
                }
            }
    }
}

} // namespace
