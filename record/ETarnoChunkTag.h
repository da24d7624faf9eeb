#pragma once

#include <irrlicht.h>

//! Chunk tags of the document, scene, node, action and metadata levels. Node bodies have
//! their own tags; the embedded mesh encodings have ETarnoMeshChunk.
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
    TAG_PUBLISH_TARGET_A = 21,
    TAG_PUBLISH_TARGET_B = 22,
    TAG_3D_SCENE_SETTINGS = 24,
    TAG_BEHAVIOUR = 25,
    TAG_SCENE_HEADER = 26,
    //! A text record of a mesh node's body.
    TAG_TEXT = 27,
    TAG_GLOBAL_SCRIPT = 28,
    TAG_ACTION_LIST = 29,
    TAG_ACTION = 30,
    TAG_METADATA = 31,
    TAG_METADATA_ENTRY = 32,
    TAG_PUBLISH_TARGET_C = 35,
    TAG_PUBLISH_TARGET_D = 36,
    TAG_PUBLISH_CAPTION = 37,
    TAG_PUBLISH_TARGET_E = 38,
    TAG_PUBLISH_HMD = 39,
    TAG_PANORAMA_VALUES = 1002,
    TAG_CURRENT_SCENE = 1004,
    TAG_PANORAMA_VIEW = 1005,
    TAG_PANORAMA_TEXTURE = 1006,
    TAG_DEFAULT_CAMERA = 1007,
    TAG_GRAVITY = 1008
};
