// Costs of the maths types on the per-frame paths: matrix products and
// inverses, quaternion products and slerp, point transforms, box updates and
// segment tests.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/BoundingBox.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"

using namespace KestrelEngine;

namespace {

// Each benchmark prepares its inputs ahead of the loop, repeats one operation inside it and hands
// the result to DoNotOptimize, without which the compiler could drop the work. The matrix cases
// and the point, ray and box transforms share the matrix built here, and the point case also draws
// on SomePoints. The number of iterations is left to the library.
Matrix4 SomeTransform(float angle)
{
    // No scale factor is zero, as that would leave BM_MatrixInvert with a matrix that has no
    // inverse.
    return Matrix4::MakeTranslation({1, 2, 3}) * Matrix4::MakeRotation({1, 2, 3}, angle) *
           Matrix4::MakeScale({2, 0.5f, 3});
}

std::vector<Vector3> SomePoints(size_t n)
{
    // A fixed seed gives the same points on every run, so results can be compared.
    SetRandomSeed(7);
    std::vector<Vector3> points(n);
    for (Vector3& p : points)
        p = Vector3(RandomAround(0, 100), RandomAround(0, 100), RandomAround(0, 100));
    return points;
}

void BM_MatrixMultiply(benchmark::State& state)
{
    Matrix4 a = SomeTransform(0.3f);
    const Matrix4 b = SomeTransform(0.7f);
    for (auto _ : state) {
        // Makes the compiler assume that a may have changed, so it can't compute the product once
        // and reuse it for every pass.
        benchmark::DoNotOptimize(a);
        Matrix4 c = a * b;
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixInvert(benchmark::State& state)
{
    const Matrix4 m = SomeTransform(0.3f);
    for (auto _ : state) {
        // Invert works in place, so each pass needs a fresh copy; without it the passes would
        // alternate between m and its inverse. The cost of the copy is part of the result.
        Matrix4 inv = m;
        benchmark::DoNotOptimize(inv);
        inv.Invert();
        benchmark::DoNotOptimize(inv);
    }
}
BENCHMARK(BM_MatrixInvert);

void BM_QuaternionMultiply(benchmark::State& state)
{
    Quaternion a = Quaternion::FromAxisAngle({1, 0, 0}, 0.4f);
    const Quaternion b = Quaternion::FromAxisAngle({0, 1, 1}, 0.9f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        Quaternion c = a * b;
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_QuaternionMultiply);

void BM_QuaternionSlerp(benchmark::State& state)
{
    const Quaternion a = Quaternion::FromAxisAngle({1, 0, 0}, 0.4f);
    const Quaternion b = Quaternion::FromAxisAngle({0, 1, 1}, 0.9f);
    float t = 0.0f;
    for (auto _ : state) {
        // Moves t on in steps of 0.001 and back to 0 once it passes 1, so the result averages over
        // the whole range between a and b, not a single blend.
        t += 0.001f;
        if (t > 1.0f)
            t = 0.0f;
        Quaternion c = Quaternion::Slerp(a, b, t);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_QuaternionSlerp);

void BM_QuaternionToMatrix(benchmark::State& state)
{
    Quaternion q = Quaternion::FromAxisAngle({1, 2, 3}, 0.4f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(q);
        Matrix4 m = q.ToMatrix();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_QuaternionToMatrix);

// A sprite or particle update transforms every vertex; items per second is
// points per second.
void BM_TransformPoints(benchmark::State& state)
{
    const std::vector<Vector3> points = SomePoints(static_cast<size_t>(state.range(0)));
    std::vector<Vector3> out(points.size());
    const Matrix4 m = SomeTransform(0.3f);
    for (auto _ : state) {
        for (size_t i = 0; i < points.size(); ++i)
            m.TransformPoint(points[i], out[i]);
        // Exposing the buffer and then clobbering memory forces the writes to out to really happen
        // in each pass.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // One iteration counts as range(0) points, so 1,000 iterations with 1,024 points are 1,024,000
    // items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformPoints)->Arg(1024);

void BM_TransformRay(benchmark::State& state)
{
    const Matrix4 m = SomeTransform(0.3f);
    Ray ray({0, 0, -10}, {0.1f, 0.2f, 20});
    for (auto _ : state) {
        benchmark::DoNotOptimize(ray);
        Ray r = m.TransformRay(ray);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TransformRay);

// Every moving model updates its box once per frame.
void BM_BoxSetTransform(benchmark::State& state)
{
    BoundingBox box({-1, -2, -3}, {1, 2, 3});
    const Matrix4 m = SomeTransform(0.3f);
    for (auto _ : state) {
        box.SetTransform(m);
        benchmark::DoNotOptimize(box);
    }
}
BENCHMARK(BM_BoxSetTransform);

// Picking tests the ray against every box; most are rejected early, so the
// mix of rays matters: range(0) = 0 misses beside the box, 1 hits.
void BM_BoxIntersectsSegment(benchmark::State& state)
{
    const BoundingBox box({-1, -1, -1}, {1, 1, 1});
    const bool hit = state.range(0) != 0;
    // The second vector is the extent from the start point. The hit runs along x from -5 to 5,
    // through the box. The miss runs from (3, -0.5) to (-0.5, 3): when x gets down to 1, y is
    // already 1.5, above the top at 1. Its own bounds still overlap the box, so comparing extents
    // alone would not reject it.
    const Ray ray = hit ? Ray({-5, 0.2f, 0.1f}, {10, 0, 0}) : Ray({3, -0.5f, 0}, {-3.5f, 3.5f, 0});
    for (auto _ : state) {
        benchmark::DoNotOptimize(box);
        bool result = box.IntersectsSegment(ray);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BoxIntersectsSegment)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
