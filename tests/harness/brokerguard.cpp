// Linked into every test program: its MQTT clients reach only the brokers
// the program started itself, whatever else listens on the machine.
#include "link/mqttclient.h"
#include "testkit.h"

namespace {
const bool installed = [] {
    MqttClient::setEndpointPolicy(&testkit::brokerEndpointAllowed);
    return true;
}();
}
