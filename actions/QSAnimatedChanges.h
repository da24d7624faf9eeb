#pragma once

#include <irrlicht.h>

//! Puts a fly-straight behaviour on node that takes it (or a camera's target, with
//! moveCameraTarget) from start to end over timeMs; false when no behaviour can be made.
bool addStraightMove(irr::scene::ISceneNode* node, irr::scene::ISceneManager* sceneManager,
                     const irr::core::vector3df& start, const irr::core::vector3df& end,
                     irr::u32 timeMs, bool moveCameraTarget);

//! Puts a rotation behaviour on node that turns it from one rotation to another over
//! timeMs; false when no behaviour can be made.
bool addTurn(irr::scene::ISceneNode* node, irr::scene::ISceneManager* sceneManager,
             const irr::core::vector3df& from, const irr::core::vector3df& to, irr::u32 timeMs);
