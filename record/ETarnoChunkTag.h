#pragma once

#include <irrlicht.h>

//! Chunk tags of the document, scene and node levels. Node bodies have their own tags.
enum ETarnoChunkTag : irr::u16
{
    TAG_DOCUMENT = 1,
    TAG_SCENE = 2,
    TAG_NODE_TREE = 8,
    TAG_NODE = 9,
    TAG_NODE_BODY = 10,
    TAG_MATERIAL = 11,
    TAG_EMBEDDED_FILES = 12,
    TAG_EMBEDDED_FILE = 13,
    TAG_PUBLISH_SETTINGS = 20,
    TAG_3D_SCENE_SETTINGS = 24,
    TAG_BEHAVIOUR = 25,
    TAG_SCENE_HEADER = 26,
    TAG_GLOBAL_SCRIPT = 28,
    TAG_METADATA = 31,
    TAG_PANORAMA_VALUES = 1002,
    TAG_CURRENT_SCENE = 1004,
    TAG_PANORAMA_VIEW = 1005,
    TAG_PANORAMA_TEXTURE = 1006,
    TAG_DEFAULT_CAMERA = 1007,
    TAG_GRAVITY = 1008
};
