#pragma once

#include <QString>

// The program's file locations. On Windows these are the fixed public
// folders; elsewhere they follow the XDG base directories.
namespace platformPaths {
// The INI settings file ("C:/Users/Public/brivon/config.ini").
QString settingsFile();
// The sibling loader's settings folder ("C:/Users/Public/NOVIR-LOADER").
QString loaderFolder();
}
