// The declarations of a class's own implementation of a slot list, one
// override per entry of the list:
//
//   QVXML_DOMELEMENT_SLOTS(QV_DECLARE_SLOT)
//   QVXML_SAXPARSER_SLOTS(QV_DECLARE_SLOT)
#pragma once

#define QV_DECLARE_SLOT(slot, result, name, parameters, arguments) result name parameters override;
