inherited frmBaseBatch: TfrmBaseBatch
  Caption = 'frmBaseBatch'
  inherited pgOption: TExtPageControl
    inherited tsOption2: TTabSheet
      inherited lblToday: TDBLabel
        Caption = '作业日期'
      end
      inherited grpGenTime: TGroupBox
        Caption = '运行方式'
      end
      object chkLog: TBitCheckBox
        Left = 8
        Top = 212
        Width = 120
        Height = 17
        Caption = '生成Log文档'
        TabOrder = 2
      end
    end
  end
  inherited Panel1: TPanel
    inherited btnOk: TBitBtn
      Caption = '后台处理'
      Hint = '后台处理'
    end
    object btnQuery: TButton
      Left = 270
      Top = 10
      Width = 65
      Height = 24
      Caption = '直接处理'
      Hint = '直接处理'
      TabOrder = 2
      OnClick = btnQueryClick
    end
  end
end
