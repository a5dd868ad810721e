# Playback: queue, controller, local backend over libmpv, caching proxy, play actions.
lumora_add_test(proxy AREA playback TIMEOUT 60)
lumora_add_test(engine AREA playback TIMEOUT 60)
lumora_add_test(queue AREA playback)
lumora_add_test(controller AREA playback)
lumora_add_test(player AREA playback TIMEOUT 120)
lumora_add_test(track AREA playback)
lumora_add_test(supysonic AREA playback TIMEOUT 120 LABELS supysonic)
