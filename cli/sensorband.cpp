#include "cli/sensorband.h"

#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "params/sensorparameters.h"

namespace cli {

namespace {

// One upload exchange; the reply lands in the parameter variables.
bool Upload(uint16_t order, uint16_t row) {
    link::frameBuffers.order = order;
    link::FillTxBuf(order, row, 0, 0);
    link::Befehl3plus4();
    return link::transfer.comecho != 0 && link::linkState.bytesToRead == 0;
}

} // namespace

bool ReadGlossBand(std::optional<GlossBand>* band) {
    link::transfer.comecho = 1;
    // The evaluation mode comes first: the teach row is converted with it.
    if (!Upload(link::ORD_GETPARA, 0) || !Upload(link::ORD_GETVEC, 0)) {
        return false;
    }
    *band = BandOf(params::sensorParameters);
    return true;
}

} // namespace cli
