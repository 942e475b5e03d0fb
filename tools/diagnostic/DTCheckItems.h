#pragma once
// The check items of the diagnostic tool: single bits of an int mask.

enum DTCheckItem {
    ItemSDKFilePath = 1,
    ItemSDKEnv = 2,
    ItemGigEDriver = 4,
    ItemU3VDriver = 8,
    ItemGigEDriverInNetwork = 16, // never run
    ItemUSBControllerDriver = 32,
    ItemDriverCount = 64, // never run
    ItemLineRate = 128,
    ItemJumboFrame = 256,
    ItemUSBController = 512,
    ItemFirewall = 1024,
    ItemSystemInfo = 2048
};
