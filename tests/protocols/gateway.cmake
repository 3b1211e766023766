brivon_add_qtest(tst_gatewaywindow SOURCES tst_gatewaywindow.cpp TIMEOUT 300 LABELS protocols)
target_link_libraries(tst_gatewaywindow PRIVATE brivon_modsim)

brivon_add_qtest(tst_pingconsole SOURCES tst_pingconsole.cpp LABELS protocols)

brivon_add_qtest(tst_gatewaysim SOURCES tst_gatewaysim.cpp LABELS protocols)
target_link_libraries(tst_gatewaysim PRIVATE brivon_modsim)

brivon_add_qtest(tst_gatewayremote SOURCES tst_gatewayremote.cpp TIMEOUT 120 LABELS protocols)
target_link_libraries(tst_gatewayremote PRIVATE brivon_modsim)
