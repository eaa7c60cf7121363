#pragma once

// The whole exported interface of libRykDebugDialog.

#include <Port/Port.h>
#include <RykDebugDialog/Bsdl.h>
#include <RykDebugDialog/BscanPorts.h>
#include <RykDebugDialog/BsdlLibrary.h>
#include <RykDebugDialog/CableCatalogue.h>
#include <RykDebugDialog/CableOption.h>
#include <RykDebugDialog/ChainScan.h>
#include <RykDebugDialog/ChainTransports.h>
#include <RykDebugDialog/ConfigurationCheck.h>
#include <RykDebugDialog/ConnectionFallback.h>
#include <RykDebugDialog/Engine.h>
#include <RykDebugDialog/EngineImp.h>
#include <RykDebugDialog/Export.h>
#include <RykDebugDialog/JtagOption.h>
#include <RykDebugDialog/JvdOption_Parser.h>
#include <RykDebugDialog/ProcessorInfo.h>
#include <RykDebugDialog/ProcessorInfoImp.h>
#include <RykDebugDialog/ReadBack.h>
#include <RykDebugDialog/ReadStop.h>
#include <RykDebugDialog/SaveFailure.h>
#include <RykDebugDialog/Version.h>
#include <RykHwDb/AddrPair.h>
#include <RykHwDb/AddrRange.h>
#include <RykHwDb/HwDb.h>
#include <RykHwDb/MemoryHwDb.h>
