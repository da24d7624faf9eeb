#pragma once

//! The X window's WM_CLASS: instance and class names. Desktop entries name the class
//! (StartupWMClass) so that docks group the window under its entry.
constexpr const char* PlayerWindowInstance = "quillstone-player";
constexpr const char* PlayerWindowClass = "Quillstone";
