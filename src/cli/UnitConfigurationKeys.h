#pragma once
// The OCPP configuration keys a unit's file decides, and their values: what
// the unit reports when its back office asks for its configuration, and
// what a change from the back office is held against. HeartbeatInterval is
// not among them: the back office sets it.

#include "config/ConfigValues.h"
#include "probe/CommissioningListener.h"

#include <QList>

QList<TConfigurationKey> UnitConfigurationKeys(const TConfigValues& values);
