#pragma once
// Internal calls of TavroEngine.iPhone, TavroEngine.iPhoneSettings (the
// device facts), TavroEngine.Handheld (vibration) and TavroEngine.iPhoneUtils.
void RegisterDeviceBindings();
