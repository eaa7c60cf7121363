#pragma once

#include <Port/Directory.h>
#include <Port/File.h>
#include <Port/Init.h>
#include <Port/Memory.h>
#include <Port/MsgMan.h>
#include <Port/Numbers.h>
#include <Port/Printable.h>
#include <Port/Range.h>
#include <Port/StringBase.h>
