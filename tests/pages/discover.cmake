# The discover tab: its data over a real store, and the page offscreen with the real player.
lumora_add_test(homedata AREA pages)
lumora_add_test(homepage AREA pages)
