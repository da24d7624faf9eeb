#pragma once

#include <irrlicht.h>

//! Scene type ids, as a scene record stores them and CTarnoScene::getType() returns them.
enum ETarnoSceneType : irr::s32
{
    ETST_3D = 0,
    ETST_PANORAMA = 1
};
