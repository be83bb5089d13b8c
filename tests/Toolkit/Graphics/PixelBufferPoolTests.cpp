#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/PixelBufferPool.h"

#include <gtest/gtest.h>

#include <QImage>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace pixel_buffer_pool_test {

using qelvane::gfx::Image;
using qelvane::gfx::PixelBufferPool;

TEST(PixelBufferPoolTest, ABufferDroppedServesTheNextImageOfAboutItsSize)
{
    PixelBufferPool pool(8u << 20);
    const uchar* first = nullptr;
    {
        QImage a = pool.image(300, 200);
        ASSERT_FALSE(a.isNull());
        EXPECT_EQ(a.format(), QImage::Format_ARGB32_Premultiplied);
        first = a.constBits();
    }
    EXPECT_GT(pool.idleBytes(), 0u);
    QImage b = pool.image(298, 201); // a few pixels apart: the same buffer
    EXPECT_EQ(b.constBits(), first);
    EXPECT_EQ(pool.reuses(), 1u);
    EXPECT_EQ(pool.idleBytes(), 0u);
    QImage c = pool.image(900, 900); // far larger: a buffer of its own
    EXPECT_NE(c.constBits(), first);
}

TEST(PixelBufferPoolTest, ABufferIsNotHandedOutWhileAnyCopyOfItsImageLives)
{
    PixelBufferPool pool(8u << 20);
    QImage a = pool.image(300, 200);
    a.fill(0xFF102030u);
    const QImage copy = a;
    a = QImage();
    QImage b = pool.image(300, 200);
    EXPECT_NE(b.constBits(), copy.constBits());
    b.fill(0u);
    EXPECT_EQ(copy.pixel(10, 10), 0xFF102030u);
}

TEST(PixelBufferPoolTest, IdleBuffersStayWithinTheBudgetOldestGoingFirst)
{
    const std::size_t budget = 1u << 20;
    PixelBufferPool pool(budget);
    std::vector<QImage> live;
    for (int i = 0; i < 12; ++i)
        live.push_back(pool.image(200, 100 + 40 * i)); // 80 KB to 266 KB each
    const uchar* newest = live.back().constBits();
    for (QImage& image : live)
        image = QImage(); // returned oldest first
    EXPECT_LE(pool.idleBytes(), budget);
    EXPECT_GT(pool.idleBytes(), budget / 2);
    EXPECT_EQ(pool.image(200, 100 + 40 * 11).constBits(), newest);
}

TEST(PixelBufferPoolTest, RefusesImpossibleSizesAndLeavesSmallImagesToQt)
{
    PixelBufferPool pool(8u << 20);
    EXPECT_TRUE(pool.image(0, 10).isNull());
    EXPECT_TRUE(pool.image(10, -1).isNull());
    {
        QImage small = pool.image(20, 20);
        EXPECT_FALSE(small.isNull());
    }
    EXPECT_EQ(pool.idleBytes(), 0u);
}

TEST(PixelBufferPoolTest, ManyThreadsTakeAndDropImagesTogether)
{
    PixelBufferPool pool(4u << 20);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                QImage image = pool.image(160 + (i % 3) * 8, 120);
                const auto mark = std::uint32_t(0xFF000000u | std::uint32_t(t * 1000 + i));
                image.fill(mark);
                std::this_thread::yield();
                if (image.pixel(5, 5) != mark || image.pixel(image.width() - 1, 119) != mark)
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(pool.idleBytes(), std::size_t(4u << 20));
}

TEST(PixelBufferPoolTest, AnImageMadeOnAReusedBufferStartsTransparent)
{
    for (int round = 0; round < 2; ++round) {
        Image image = *Image::create(400, 300, 2);
        for (const auto& [x, y] : {std::pair{0, 0}, {399, 299}, {200, 150}})
            EXPECT_EQ(image.premultipliedPixel(x, y), (qelvane::gfx::Rgba8{0, 0, 0, 0})) << round;
        image.fill(qelvane::gfx::Color{1, 0, 0, 1});
    }
}

// Pages of `image` in memory, from mincore.
std::size_t residentPages(const QImage& image)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(image.constBits()) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(image.constBits()) + std::uintptr_t(image.sizeInBytes());
    std::vector<unsigned char> flags((end - begin + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(begin), end - begin, flags.data()) != 0)
        return flags.size(); // cannot tell: count all, which fails the check below
    std::size_t n = 0;
    for (unsigned char f : flags)
        n += f & 1;
    return n;
}

TEST(PixelBufferPoolTest, ATransparentImageIsClearedOnlyWhenItsBufferWasUsedBefore)
{
    PixelBufferPool pool(8u << 20);
    const uchar* first = nullptr;
    {
        // 4 MB of new pages, all in place already, so drawing into them takes no page fault; transparent
        // without a clear of ours.
        QImage fresh = pool.transparentImage(1024, 1024);
        ASSERT_FALSE(fresh.isNull());
        first = fresh.constBits();
        EXPECT_EQ(residentPages(fresh), std::size_t(fresh.sizeInBytes()) / std::size_t(::sysconf(_SC_PAGESIZE)));
        EXPECT_EQ(fresh.pixel(1023, 1023), 0u);
        fresh.fill(0xFF336699u);
    }
    QImage reused = pool.transparentImage(1024, 1020);
    ASSERT_EQ(reused.constBits(), first);
    for (const auto& [x, y] : {std::pair{0, 0}, {1023, 1019}, {512, 700}})
        EXPECT_EQ(reused.pixel(x, y), 0u) << x << "," << y;
    // Small images are Qt's own, from the heap: cleared too.
    for (int round = 0; round < 3; ++round) {
        QImage small = pool.transparentImage(16, 16);
        EXPECT_EQ(small.pixel(15, 15), 0u) << round;
        small.fill(0xFFFFFFFFu);
    }
}

TEST(PixelBufferPoolTest, DrainedBuffersLeaveTheProcess)
{
    PixelBufferPool pool(8u << 20);
    const uchar* bits = nullptr;
    {
        QImage image = pool.transparentImage(1024, 512);
        image.fill(0xFF000000u);
        bits = image.constBits();
    }
    EXPECT_GT(pool.idleBytes(), 0u);
    pool.drain();
    EXPECT_EQ(pool.idleBytes(), 0u);
    // The mapping is gone: mincore refuses the range.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    unsigned char flag = 0;
    EXPECT_NE(::mincore(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(bits) / page * page), page, &flag), 0);
}

} // namespace pixel_buffer_pool_test
