/*
 * Holds the node type codes to their four-letter tags: the bytes of each tag, copied into a u32,
 * must give the enum value.
 */
#include "engine/ETarnoNodeTypes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace irr;

TEST(NodeTypeCodes, EqualTheLittleEndianReadingOfTheLetters)
{
    const struct
    {
        const char* Letters;
        scene::ETarnoNodeType Code;
    } cases[] = {
        {"fmsh", scene::ETNT_MESH},
        {"fanm", scene::ETNT_ANIMATED_MESH},
        {"fcam", scene::ETNT_CAMERA},
        {"flgh", scene::ETNT_LIGHT},
        {"fbll", scene::ETNT_BILLBOARD},
        {"fsky", scene::ETNT_SKY_BOX},
        {"fpth", scene::ETNT_PATH},
        {"hspt", scene::ETNT_HOTSPOT},
        {"fdyt", scene::ETNT_DUMMY_TRANSFORMATION},
        {"ftrr", scene::ETNT_TERRAIN},
        {"fwtr", scene::ETNT_WATER},
        {"fptc", scene::ETNT_PARTICLE_SYSTEM},
        {"f2do", scene::ETNT_2D_OVERLAY},
        {"f2dm", scene::ETNT_2D_MOBILE_INPUT},
        {"f3ds", scene::ETNT_3D_SOUND},
        {"smng", scene::ETNT_SCENE_MANAGER_ROOT},
    };
    for (const auto& c : cases)
    {
        u32 stored = 0;
        // Copies the letters without the closing null, in the host's byte order, so the match
        // holds on a little-endian machine. For fmsh the bytes 66 6d 73 68 become 0x68736d66.
        std::memcpy(&stored, c.Letters, 4);
        EXPECT_EQ(stored, static_cast<u32>(c.Code)) << c.Letters;
        // The first letter sits in the lowest byte.
        EXPECT_EQ(static_cast<char>(c.Code & 0xff), c.Letters[0]) << c.Letters;
    }
}
