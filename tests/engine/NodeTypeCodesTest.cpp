#include "engine/ETarnoNodeTypes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace irr;

TEST(NodeTypeCodes, EqualTheLittleEndianReadingOfTheLetters)
{
    const char* letters = "fmsh";
    u32 stored = 0;
    std::memcpy(&stored, letters, 4);
    EXPECT_EQ(stored, static_cast<u32>(scene::ETNT_MESH));
}
