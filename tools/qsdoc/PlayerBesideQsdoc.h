#pragma once

#include <string>

//! The quillstone-player installed or built beside this qsdoc.
std::string playerBesideQsdoc();
