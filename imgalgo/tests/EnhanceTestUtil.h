// Images and an enhancement instance for the enhancement tests.
#pragma once

#include "YVPixAlgo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

// One image in owned memory: planes of `stride` elements per row.
template <typename T> struct TestImage {
    // stride counts elements, not bytes, and may exceed width to give rows padding. planes must
    // not exceed 3, the size of data.
    int32_t format, width, height, stride, planes;
    std::vector<T> data[3];

    TestImage(int32_t fmt, int32_t w, int32_t h, int32_t strideElems, int32_t planeCount = 1, T fill = 0)
        : format(fmt)
        , width(w)
        , height(h)
        , stride(strideElems)
        , planes(planeCount)
    {
        // Sizing by stride rather than width means the row padding exists and starts with the fill
        // value too.
        for (int i = 0; i < planes; ++i)
            data[i].assign(static_cast<size_t>(stride) * h, fill);
    }
    T& at(int x, int y, int plane = 0) { return data[plane][static_cast<size_t>(y) * stride + x]; }
    T at(int x, int y, int plane = 0) const { return data[plane][static_cast<size_t>(y) * stride + x]; }
    void randomise(unsigned seed, uint32_t top)
    {
        // One generator runs through all planes, so the same seed and geometry reproduce the same
        // image, padding included. Values span 0 to top; top must stay below the uint32_t maximum,
        // or top + 1 wraps to a zero divisor.
        std::mt19937 rng(seed);
        for (int i = 0; i < planes; ++i)
            for (auto& v : data[i])
                v = static_cast<T>(rng() % (top + 1));
    }
    YVPIX_IMAGE image()
    {
        YVPIX_IMAGE img{};
        img.format = format;
        img.width = width;
        img.height = height;
        for (int i = 0; i < planes; ++i) {
            img.stride[i] = stride;
            // The descriptor borrows the vectors' memory, so this object must outlive its use and
            // data must not be resized meanwhile.
            img.plane[i] = img.plane2[i] = data[i].data();
        }
        return img;
    }
    bool operator==(const TestImage& o) const
    {
        // Padding takes part in the comparison, so a stray write past width makes images differ.
        // Format and dimensions are not compared.
        for (int i = 0; i < planes; ++i)
            if (data[i] != o.data[i])
                return false;
        return true;
    }
};

using Image8 = TestImage<uint8_t>;
using Image16 = TestImage<uint16_t>;

struct Enhance {
    YVPIX_MEM_TAB tab[YVPIX_MEM_TAB_COUNT] = {};
    void* handle = nullptr;

    explicit Enhance(int32_t flags, int32_t w = 640, int32_t h = 480, int32_t option = 0)
    {
        YVPIX_ENHANCE_CREATE c{};
        c.width = w;
        c.height = h;
        c.flags = flags;
        c.option = option;
        // Sizes come first, then the memory, then the instance built on it. EXPECT is used because
        // ASSERT returns from the function, which a constructor does not allow; a failed step is
        // recorded and the next still runs.
        EXPECT_EQ(YVPIX_ENHANCE_GetMemSize(&c, tab), YVPIX_OK);
        EXPECT_EQ(YVPIX_AllocMemTab(tab, 8), YVPIX_OK);
        EXPECT_EQ(YVPIX_ENHANCE_Create(&c, tab, &handle), YVPIX_OK);
    }
    ~Enhance()
    {
        // The instance is destroyed while the memory tabs it was created with are still allocated.
        YVPIX_ENHANCE_Destroy(handle);
        YVPIX_FreeMemTab(tab, 8);
    }
    int32_t set(uint32_t key, int32_t value)
    {
        // The status is returned rather than expected to be OK, so tests can also check rejected
        // values.
        YVPIX_PARAM p{key, value};
        return YVPIX_ENHANCE_SetConfig(handle, YVPIX_SET_PARAM, &p, sizeof p);
    }
    // Process type 1 or 2 over a region.
    template <typename T> int32_t image(int32_t type, TestImage<T>& src, TestImage<T>& dst, YVPIX_RECT roi)
    {
        YVPIX_ENHANCE_IMAGE_IN in{};
        in.image = src.image();
        in.roi = roi;
        YVPIX_ENHANCE_IMAGE_OUT out{};
        out.image = dst.image();
        return YVPIX_ENHANCE_Process(handle, type, &in, sizeof in, &out, sizeof out);
    }
    template <typename T> int32_t image(int32_t type, TestImage<T>& src, TestImage<T>& dst)
    {
        // Takes the region from the source size, so dst must be able to hold that area.
        return image(type, src, dst, YVPIX_RECT{0, 0, src.width, src.height});
    }
    int32_t build(float gamma, float contrast, float luminance, int32_t pixelType, void* table,
        YVPIX_ENHANCE_LUT* lutOut = nullptr)
    {
        YVPIX_ENHANCE_LUT_IN in{};
        in.gamma = gamma;
        in.contrast = contrast;
        in.luminance = luminance;
        in.pixelType = pixelType;
        YVPIX_ENHANCE_LUT_OUT out{};
        out.lut.table = table;
        // The size is preset to -7, so a test that finds it unchanged knows the call did not write
        // it.
        out.lut.size = -7;
        const int32_t rc
            = YVPIX_ENHANCE_Process(handle, YVPIX_ENHANCE_PROC_BUILD_LUT, &in, sizeof in, &out, sizeof out);
        // Copied whatever the status, so the descriptor can be inspected after a failure as well.
        // The table memory remains the caller's.
        if (lutOut)
            *lutOut = out.lut;
        return rc;
    }
    template <typename T>
    int32_t apply(TestImage<T>& src, TestImage<T>& dst, const YVPIX_ENHANCE_LUT& lut, YVPIX_RECT roi)
    {
        YVPIX_ENHANCE_APPLY_IN in{};
        in.image = src.image();
        in.roi = roi;
        // The descriptor is passed on as given, so a test can alter its size or table pointer
        // first.
        in.lut = lut;
        YVPIX_ENHANCE_IMAGE_OUT out{};
        out.image = dst.image();
        return YVPIX_ENHANCE_Process(handle, YVPIX_ENHANCE_PROC_APPLY_LUT, &in, sizeof in, &out, sizeof out);
    }
};
