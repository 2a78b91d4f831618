// ZjgfInfoClass: a fund summary in three currency slots (0 renminbi,
// 1 US dollar, 2 Hong Kong dollar), filled by the trading answer parser
// from the rows of a fund answer, each row into the slot of its currency.
#pragma once

struct st_zjgfinfo {
    double ye[3];       // balance
    double keyong[3];   // available
    double kqzj[3];     // withdrawable
    double ztzj[3];     // in transit
    double djzj[3];     // frozen
    double zsz[3];      // total market value
    double fdyk[3];     // floating profit and loss
    double zzc[3];      // total assets
    double gtzzc[3];    // total assets held at the counter
    double jjzzc[3];    // fund total assets
    double jjfdyk[3];   // fund floating profit and loss
    double jjzsz[3];    // fund market value
    double lczzc[3];    // wealth-product total assets
    double lcfdyk[3];   // wealth-product floating profit and loss
    double lczsz[3];    // wealth-product market value
    double lastzsz[3];  // previous total market value
};

class ZjgfInfoClass {
public:
    st_zjgfinfo stzjgf() const { return m_stzjgf; }
    void setStzjgf(const st_zjgfinfo& info) { m_stzjgf = info; }

private:
    st_zjgfinfo m_stzjgf{};
};
